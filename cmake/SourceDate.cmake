# sheafwell_source_date(<out-var> <source-dir>)
# The date of the sources in <source-dir>, in seconds since 1970 (UTC), so
# that builds of the same sources carry the same date:
# - SOURCE_DATE_EPOCH, when the builder sets it;
# - else, when <source-dir> is the top of a git work tree, the time of the
#   commit checked out; the build then configures again when another commit
#   is made or checked out;
# - else the time of the newest file of the sources.
function(sheafwell_source_date out dir)
  if("$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()

  find_package(Git QUIET)
  if(GIT_FOUND)
    _sheafwell_git(_top ${dir} rev-parse --show-toplevel)
    if(_top)
      file(REAL_PATH "${_top}" _top)
      file(REAL_PATH "${dir}" _real)
    endif()
    if(_top AND _top STREQUAL _real)
      _sheafwell_git(_time ${dir} log -1 --format=%ct)
    endif()
    if(_time MATCHES "^[0-9]+$")
      _sheafwell_watch_head(${dir})
      set(${out} ${_time} PARENT_SCOPE)
      return()
    endif()
  endif()

  file(GLOB_RECURSE _files LIST_DIRECTORIES false
    ${dir}/CMakeLists.txt ${dir}/cmake/* ${dir}/src/* ${dir}/resources/*)
  set(_newest 0)
  foreach(_file IN LISTS _files)
    file(TIMESTAMP ${_file} _time "%s" UTC)
    if(_time GREATER _newest)
      set(_newest ${_time})
    endif()
  endforeach()
  set(${out} ${_newest} PARENT_SCOPE)
endfunction()

# _sheafwell_git(<out-var> <dir> <git arguments...>)
# What git prints in <dir>, without its line end; empty when it fails (no
# repository, or one git refuses to read).
function(_sheafwell_git out dir)
  execute_process(COMMAND ${GIT_EXECUTABLE} ${ARGN}
    WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_QUIET
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _result EQUAL 0)
    set(_output "")
  endif()
  set(${out} "${_output}" PARENT_SCOPE)
endfunction()

# _sheafwell_watch_head(<dir>)
# Configures again when the commit checked out in <dir> changes: its HEAD,
# the branch HEAD names, and the packed branches, wherever this work tree
# keeps them. A branch kept only packed so far is written out by its next
# commit, which changes the folder it is written to.
function(_sheafwell_watch_head dir)
  set(_paths HEAD packed-refs)
  _sheafwell_git(_branch ${dir} symbolic-ref -q HEAD)
  if(_branch)
    list(APPEND _paths ${_branch})
  endif()
  set(_watched "")
  foreach(_path IN LISTS _paths)
    _sheafwell_git(_file ${dir} rev-parse --git-path ${_path})
    if(NOT _file)
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH _file BASE_DIRECTORY ${dir} NORMALIZE)
    if(EXISTS ${_file})
      list(APPEND _watched ${_file})
    elseif(_path STREQUAL _branch)
      cmake_path(GET _file PARENT_PATH _folder)
      if(IS_DIRECTORY ${_folder})
        list(APPEND _watched ${_folder})
      endif()
    endif()
  endforeach()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_watched})
endfunction()
