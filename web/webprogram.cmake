# worm_web_program(TARGET NAME SOURCES...): a program of the browser build, as
# NAME.js and NAME.wasm in the site. Its waits go back to the browser's event
# loop (Asyncify: worm_web_wait and worm_web_yield suspend the program); the
# page starts it once its files are in place (web/site/program.js).
set(WORM_SITE_DIR ${CMAKE_BINARY_DIR}/site)
function(worm_web_program target name)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE wormweb)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} SUFFIX ".js"
                        RUNTIME_OUTPUT_DIRECTORY ${WORM_SITE_DIR})
  target_link_options(${target} PRIVATE
    "SHELL:--js-library ${WORM_WEB_LIBRARY}"
    -sASYNCIFY
    "-sASYNCIFY_IMPORTS=['worm_web_wait','worm_web_yield']"
    -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH
    -sFORCE_FILESYSTEM
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${WORM_WEB_LIBRARY})
endfunction()
