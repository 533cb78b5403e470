# The build's layers: which headers each target sees.
#
# worm_layer(TARGET DIR [HEADERS...]): TARGET's sources, and everything that links
# TARGET, may include the headers of DIR (a directory of the source tree, "gfxcore"
# or "tests/support") as "DIR/name.h". Each directory is reachable only through a
# view of its own in the build tree (layers/DIR, holding a link to it), so a file
# sees the headers of its own layer and of the libraries it links, and an include
# that points up or sideways fails to build. With HEADERS the view holds links to
# those headers of DIR alone (layers/DIR-TARGET); a name that is no file of DIR
# fails the configure, as does a TARGET that does not exist.
function(worm_layer target dir)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "worm_layer: no target ${target}")
  endif()
  if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir})
    message(FATAL_ERROR "worm_layer: ${target}: no directory ${dir}")
  endif()
  string(REPLACE "/" "-" name ${dir})
  if(ARGN)
    set(name ${name}-${target})
    set(sources)
    foreach(header ${ARGN})
      list(APPEND sources ${dir}/${header})
    endforeach()
  else()
    set(sources ${dir})
  endif()
  set(view ${CMAKE_BINARY_DIR}/layers/${name})
  foreach(source ${sources})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${source})
      message(FATAL_ERROR "worm_layer: ${target}: ${source} does not exist")
    endif()
    set(link ${view}/${source})
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} points_to)
      if(NOT points_to STREQUAL ${CMAKE_SOURCE_DIR}/${source})
        file(REMOVE ${link})  # a build tree kept from a source tree elsewhere
      endif()
    endif()
    if(NOT IS_SYMLINK ${link})
      get_filename_component(parent ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${source} ${link} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${view})
  else()
    target_include_directories(${target} PUBLIC ${view})
  endif()
endfunction()

# worm_layers_of(DIR): every target that the directory DIR of the build (and each
# directory below it) declares takes that directory as its layer. A target whose
# property WORM_LAYER_HEADERS names headers sees only those of its directory.
function(worm_layers_of dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  file(RELATIVE_PATH layer ${CMAKE_SOURCE_DIR} ${dir})
  foreach(target ${targets})
    if(layer STREQUAL "")
      message(FATAL_ERROR "worm_layers_of: ${target}: a target of the top directory has no layer")
    endif()
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(headers ${target} WORM_LAYER_HEADERS)
    if(headers)
      worm_layer(${target} ${layer} ${headers})
    else()
      worm_layer(${target} ${layer})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    worm_layers_of(${sub})
  endforeach()
endfunction()
