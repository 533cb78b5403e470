# Puts the site together (cmake -P): the pages, one per program from one
# template, the page scripts, fflate, and the game directory's data files with
# their list (files.json), which the program pages read.
#   -DSOURCE=web/site -DSITE=build/web/site -DGAME=<host build>/game -DFFLATE=<fflate>
file(MAKE_DIRECTORY ${SITE})
foreach(name index.html program.js levelstore.js levelset.js settings.js settingsform.js site.css)
  configure_file(${SOURCE}/${name} ${SITE}/${name} COPYONLY)
endforeach()
configure_file(${FFLATE} ${SITE}/fflate.js COPYONLY)

foreach(entry "wormgame|The game|the game" "mapedit|The level editor|the editor"
              "wormtest|The test player|the test player")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 PROGRAM)
  list(GET parts 1 TITLE)
  list(GET parts 2 TITLE_LOWER)
  configure_file(${SOURCE}/program.html.in ${SITE}/${PROGRAM}.html @ONLY)
endforeach()

# The data files only: the game directory also holds the host's programs.
file(REMOVE_RECURSE ${SITE}/game)
file(GLOB levels RELATIVE ${GAME} ${GAME}/levels/zorlev.*)
file(GLOB data RELATIVE ${GAME} ${GAME}/zrvdata/zorlev.* ${GAME}/zrvdata/zor1.*
     ${GAME}/zrvdata/*.pal ${GAME}/zrvdata/temp.gly ${GAME}/zrvdata/temp.tmp
     ${GAME}/zrvdata/mapedit.dat)
set(files ${levels} ${data})
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "no data files in ${GAME}")
endif()
set(json "[")
set(sep "")
foreach(f ${files})
  configure_file(${GAME}/${f} ${SITE}/game/${f} COPYONLY)
  string(APPEND json "${sep}\n  \"${f}\"")
  set(sep ",")
endforeach()
string(APPEND json "\n]\n")
file(WRITE ${SITE}/files.json "${json}")
