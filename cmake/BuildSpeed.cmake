# What keeps the build short on a small machine: optimised code without debug information, the
# fastest linker installed, and one set of precompiled Qt and standard headers shared by every
# target instead of each source parsing them anew.

# Release builds at -O2 (CMake's own -O3 compiles slower for no gain the benchmarks show).
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# mold, or lld, where installed: linking some two hundred Qt programs is much of the build.
foreach(linker mold lld)
  find_program(VT_LINKER_${linker} ld.${linker})
  if(VT_LINKER_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()

# Every object is position-independent in the same way (-fPIC, executables too), so that one
# precompiled header serves libraries and programs alike; a PCH made with -fPIC is refused by a
# source compiled with -fPIE.
add_compile_options(-fPIC)
# A precompiled header that cannot be used is a warning, so a flag that parts it from its users
# shows at once instead of silently slowing the build.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)

set(VT_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

# Header sets by kind of target: the libraries without widgets, those with widgets, and the tests,
# whose Qt Test headers read which of Qt's modules the test links. Each set is compiled once, by a
# small library of its own, and reused by every target of its kind. A set is used only where each
# of Qt's module switches (QT_SQL_LIB...) it was made with is defined too, so its library links the
# fewest modules of its kind.
function(vt_pch_anchor name header)
  if(TARGET ${name})
    return()
  endif()
  add_library(${name} STATIC ${VT_PCH_DIR}/pch_anchor.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${VT_PCH_DIR}/${header}>)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# The tests find their data through VT_SOURCE_DIR, not QFINDTESTDATA: Qt's test folders, defined
# anew for every test, would part each test from the shared header set.
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
# True when the target links lib, directly or through the libraries it links.
function(vt_target_links target lib out)
  get_property(known GLOBAL PROPERTY VT_LINKS_${lib}_${target} SET)
  if(known)
    get_property(result GLOBAL PROPERTY VT_LINKS_${lib}_${target})
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  set(result FALSE)
  get_target_property(imported ${target} IMPORTED)
  get_target_property(type ${target} TYPE)
  if(imported OR type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  if(links)
    foreach(link ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link STREQUAL lib)
        set(result TRUE)
        break()
      endif()
      if(TARGET ${link})
        vt_target_links(${link} ${lib} linked)
        if(linked)
          set(result TRUE)
          break()
        endif()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY VT_LINKS_${lib}_${target} ${result})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A target whose headers hold no Qt object has an empty moc source, which compiles in no time
# without the header set and in a second with it.
function(vt_skip_pch_for_empty_moc target)
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(sourceDir ${target} SOURCE_DIR)
  foreach(source ${sources})
    if(source MATCHES "\\.h$")
      if(NOT IS_ABSOLUTE ${source})
        set(source ${sourceDir}/${source})
      endif()
      if(EXISTS ${source})
        file(STRINGS ${source} objects REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(objects)
          return()
        endif()
      endif()
    endif()
  endforeach()
  get_target_property(binaryDir ${target} BINARY_DIR)
  set_source_files_properties(${binaryDir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Gives every C++ target of the tree the header set of its kind. Called once every target is
# defined.
function(vt_share_precompiled_headers)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(target MATCHES "^vt_pch_" OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      vt_target_links(${target} Qt6::Core core)
      get_target_property(definitions ${target} COMPILE_DEFINITIONS)
      # A target that sets Qt's own switches (QT_USE_QSTRINGBUILDER) reads Qt's headers otherwise.
      if(NOT core OR definitions MATCHES "(^|;)QT_")
        continue()
      endif()
      vt_target_links(${target} Qt6::Widgets widgets)
      vt_target_links(${target} Qt6::Test test)
      if(test)
        set(anchor vt_pch_test)
        set(modules Qt6::Test)
        foreach(module Gui Widgets Network)
          vt_target_links(${target} Qt6::${module} linked)
          if(linked)
            string(TOLOWER "${anchor}_${module}" anchor)
            list(APPEND modules Qt6::${module})
          endif()
        endforeach()
        vt_pch_anchor(${anchor} pch_test.h ${modules})
      elseif(widgets)
        set(anchor vt_pch_widgets)
        vt_pch_anchor(${anchor} pch_widgets.h Qt6::Widgets)
      else()
        set(anchor vt_pch_core)
        vt_pch_anchor(${anchor} pch_core.h Qt6::Core)
      endif()
      target_precompile_headers(${target} REUSE_FROM ${anchor})
      vt_skip_pch_for_empty_moc(${target})
    endforeach()
  endwhile()
endfunction()
