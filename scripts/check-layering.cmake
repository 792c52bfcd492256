# Fails when a file under src/views includes a header of src/app. The shell
# builds on the views, never the other way round: views ask for windows
# through WindowNavigator, which the shell implements.
#
#     cmake -DSOURCE_DIR=<repository> -P scripts/check-layering.cmake
if(NOT IS_DIRECTORY "${SOURCE_DIR}/src/views")
  message(FATAL_ERROR "No views under '${SOURCE_DIR}/src/views'")
endif()
file(GLOB_RECURSE files "${SOURCE_DIR}/src/views/*.h" "${SOURCE_DIR}/src/views/*.cpp")
set(offenders)
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\./)*app/")
  if(lines)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    foreach(line IN LISTS lines)
      list(APPEND offenders "${name}: ${line}")
    endforeach()
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Views include the application shell:\n  ${text}")
endif()
