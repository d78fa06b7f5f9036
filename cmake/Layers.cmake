# The layer order of the libraries, row 1 lowest. A library may link and include libraries of its
# own row and of lower rows, never of a higher row; rows without widgets link no Qt6::Widgets and
# no library with widgets. Tests, benchmarks and the test-support library are outside the order and may use
# any library.
#
# Each entry is FOLDER=ROW; a folder ending in /* is the fallback for the libraries of that layer
# that have no entry of their own. Read by vt_check_layer_links() below and by CheckLayers.cmake.
set(VT_LAYER_ROWS
  "platform/*=1"
  "foundation/core=2" "foundation/codec=2" "foundation/sql=2" "foundation/files=2"
  "foundation/message=2" "foundation/griddata=2" "foundation/tablemodel=2" "foundation/views=2"
  "foundation/protocol=2"
  "foundation/*=3"
  "data/*=4"
  "groundwell/init=5" "migrovan/transfer=5"
  "shell/directory=6" "shell/controltree=6"
  "documents/templates=7" "passwords/filtercolumn=7"
  "documents/wizard=8" "passwords/generationwizard=8" "passwords/exportwizard=8"
  "passwords/importwizard=8" "passwords/importschemes=7" "passwords/expiredtool=8" "passwords/encodetool=8"
  "documents/*=5" "passwords/*=5"
  "vortelin/*=9"
  "groundwell/*=9" "migrovan/*=9"
  "shell/*=7")
# Rows whose libraries hold no widgets.
set(VT_LAYER_ROWS_WITHOUT_WIDGETS 1 2 4 5)
# Folders outside the order.
set(VT_LAYER_EXEMPT bench testsupport)

# The row of a library folder ("data/dm"), or 0 when it is outside the order.
function(vt_layer_row folder out)
  string(REGEX MATCH "^[^/]+" layer "${folder}")
  if(layer IN_LIST VT_LAYER_EXEMPT OR folder MATCHES "/tests(/|$)")
    set(${out} 0 PARENT_SCOPE)
    return()
  endif()
  foreach(entry ${VT_LAYER_ROWS})
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 pattern)
    list(GET pair 1 row)
    if(pattern STREQUAL folder OR (pattern STREQUAL "${layer}/*" AND folder MATCHES "^${layer}/[^/]+$"))
      set(${out} ${row} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} 0 PARENT_SCOPE)
endfunction()

# Fails the configuration when a library links a library of a higher row, or when a library of a
# row without widgets links Qt6::Widgets or a library with widgets. Called once every target is
# defined.
function(vt_check_layer_links)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(errors "")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
    vt_layer_row("${folder}" row)
    if(row EQUAL 0)
      continue()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(links ${target} LINK_LIBRARIES)
      if(NOT links)
        continue()
      endif()
      foreach(link ${links})
        if(NOT TARGET ${link})
          continue()
        endif()
        if(link STREQUAL "Qt6::Widgets" AND row IN_LIST VT_LAYER_ROWS_WITHOUT_WIDGETS)
          string(APPEND errors "\n  ${target} (${folder}, row ${row}, no widgets) links Qt6::Widgets")
          continue()
        endif()
        get_target_property(imported ${link} IMPORTED)
        if(imported)
          continue()
        endif()
        get_target_property(linkDir ${link} SOURCE_DIR)
        file(RELATIVE_PATH linkFolder ${CMAKE_SOURCE_DIR} ${linkDir})
        vt_layer_row("${linkFolder}" linkRow)
        if(row IN_LIST VT_LAYER_ROWS_WITHOUT_WIDGETS AND linkRow GREATER 0
           AND NOT linkRow IN_LIST VT_LAYER_ROWS_WITHOUT_WIDGETS)
          string(APPEND errors "\n  ${target} (${folder}, row ${row}, no widgets) links ${link} (${linkFolder}, row ${linkRow}, widgets)")
        elseif(linkRow EQUAL 0 OR linkRow GREATER row)
          string(APPEND errors "\n  ${target} (${folder}, row ${row}) links ${link} (${linkFolder}, ")
          if(linkRow EQUAL 0)
            string(APPEND errors "outside the layer order)")
          else()
            string(APPEND errors "row ${linkRow})")
          endif()
        endif()
      endforeach()
    endforeach()
  endwhile()
  if(errors)
    message(FATAL_ERROR "Libraries out of the layer order (see cmake/Layers.cmake):${errors}")
  endif()
endfunction()
