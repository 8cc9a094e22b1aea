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
    gtest_discover_tests(${_exe}
      DISCOVERY_MODE PRE_TEST
      TEST_PREFIX "${folder}/"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 TIMEOUT 300)
  endforeach()
endfunction()
