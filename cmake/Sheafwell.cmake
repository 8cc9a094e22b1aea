# Helpers shared by every folder of the project.

# sheafwell_library(<name> [DEPS <targets...>])
# Builds the library target <name> from every source file of the calling folder.
function(sheafwell_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # Re-run moc when the globbed file list changes (a new header with Q_OBJECT).
  set_property(TARGET ${name} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS
    ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}_autogen.dir/AutogenInfo.json)
endfunction()

# sheafwell_tests(<folder> MAIN core|gui|widgets [DEPS <targets...>])
# Makes one test executable per *_test.cpp file of tests/<folder>.
function(sheafwell_tests folder)
  cmake_parse_arguments(ARG "" "MAIN" "DEPS" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN core)
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB _helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.h)
  string(REPLACE "/" "_" _prefix ${folder})
  foreach(_test IN LISTS _tests)
    get_filename_component(_stem ${_test} NAME_WE)
    set(_exe ${_prefix}_${_stem})
    add_executable(${_exe} ${_test} ${_helpers})
    target_link_libraries(${_exe} PRIVATE testsupport_${ARG_MAIN} ${ARG_DEPS})
    target_include_directories(${_exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
      ${PROJECT_SOURCE_DIR}/tests)
    # The tests are listed when ctest runs. Listing them only starts the
    # binary, yet that can take seconds on a loaded machine: the limit only
    # catches a binary that hangs.
    gtest_discover_tests(${_exe}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 300
      TEST_PREFIX "${folder}/"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 TIMEOUT 300)
  endforeach()
endfunction()

# sheafwell_link_chain(<out-var> <target> <library>)
# How <target> comes to link <library> (a target such as Qt6::Widgets, or a
# library file of that name), however indirectly, through the targets it
# links and their usage requirements: "<target> -> ... -> <library>", or
# empty when it does not.
function(sheafwell_link_chain out target library)
  string(REGEX REPLACE "^Qt6::" "Qt6" _file ${library})
  set(_seen ${target})
  set(_queue ${target})
  set(_chain_${target} ${target})
  while(_queue)
    list(POP_FRONT _queue _from)
    if(NOT TARGET ${_from})
      continue()
    endif()
    get_target_property(_links ${_from} INTERFACE_LINK_LIBRARIES)
    get_target_property(_aliased ${_from} ALIASED_TARGET)
    set(_next "")
    foreach(_list _links _aliased)
      if(${_list})
        list(APPEND _next ${${_list}})
      endif()
    endforeach()
    if(_from STREQUAL target)
      get_target_property(_links ${_from} LINK_LIBRARIES)
      if(_links)
        list(APPEND _next ${_links})
      endif()
    endif()
    foreach(_item IN LISTS _next)
      set(_named ${_item})
      if(_item MATCHES "[<>]")
        # A generator expression ($<LINK_ONLY:x>, a condition): follow every
        # target it names, whatever the condition.
        string(REGEX MATCHALL "[A-Za-z0-9_.+-]+::[A-Za-z0-9_.+-]+" _named "${_item}")
      endif()
      foreach(_name IN LISTS _named)
        if(_name IN_LIST _seen)
          continue()
        endif()
        list(APPEND _seen ${_name})
        set(_chain_${_name} "${_chain_${_from}} -> ${_name}")
        if(_name STREQUAL library OR _name MATCHES "(^|/|-l)(lib)?${_file}(\\.so|\\.a|$)")
          set(${out} "${_chain_${_name}}" PARENT_SCOPE)
          return()
        endif()
        list(APPEND _queue ${_name})
      endforeach()
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# sheafwell_forbid_link(<library> TARGETS <targets...>)
# Stops the configuration when one of the targets links <library>.
function(sheafwell_forbid_link library)
  cmake_parse_arguments(ARG "" "" "TARGETS" ${ARGN})
  foreach(_target IN LISTS ARG_TARGETS)
    if(TARGET ${_target})
      sheafwell_link_chain(_chain ${_target} ${library})
      if(_chain)
        message(FATAL_ERROR "${_target} must not link ${library}, but does: ${_chain}")
      endif()
    endif()
  endforeach()
endfunction()
