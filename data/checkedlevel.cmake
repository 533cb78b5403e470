# Compiles one campaign level and lets it into the game directory only when the
# level checker passes it: the build's rule for every level of the campaign.
#   cmake -DWORMDATA=TOOL -DSOURCE=levelN.txt -DOUTPUT=.../zorlev.N -DDATA=ZRVDATA
#         [-DROUTE=--secret-route] -P checkedlevel.cmake
# A level that fails stops the build with the checker's messages, and no level
# file is left behind, so the next build tries again.
get_filename_component(dir ${OUTPUT} DIRECTORY)
get_filename_component(name ${OUTPUT} NAME)
set(unchecked ${dir}/unchecked-${name})
file(REMOVE ${unchecked})
execute_process(COMMAND ${WORMDATA} level ${SOURCE} ${unchecked}
                RESULT_VARIABLE compiled ERROR_VARIABLE fault)
if(NOT compiled EQUAL 0)
  file(REMOVE ${unchecked})
  message(FATAL_ERROR "${fault}")
endif()
execute_process(COMMAND ${WORMDATA} check ${unchecked} --data ${DATA} ${ROUTE}
                RESULT_VARIABLE checked OUTPUT_VARIABLE notes ERROR_VARIABLE faults)
file(REMOVE ${unchecked})
if(NOT checked EQUAL 0)
  # The checker names the file it read; the player wrote the source.
  string(REPLACE "${unchecked}" "${SOURCE}" faults "${faults}")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${SOURCE}: not a campaign level, the level checker refuses it:\n${faults}")
endif()
execute_process(COMMAND ${WORMDATA} level ${SOURCE} ${OUTPUT} RESULT_VARIABLE written
                ERROR_VARIABLE fault)
if(NOT written EQUAL 0)
  message(FATAL_ERROR "${fault}")
endif()
