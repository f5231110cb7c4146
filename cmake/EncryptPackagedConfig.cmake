# Encrypts the packaged ad configuration with this build's password (cmake -P, run by the
# build). The password is read here from the build's cache and handed to the tool through
# its environment, so it is in no command line the build runs or the process list shows.
# Variables: CACHE_FILE, TOOL, INPUT, OUTPUT.
# file(READ) rather than file(STRINGS), which would turn a ';' of the password into "\;".
file(READ "${CACHE_FILE}" _cache)
string(REGEX MATCH "\nHUNTSCOPE_CONFIG_PASSWORD:[A-Z]+=([^\n]*)" _line "${_cache}")
set(_password "${CMAKE_MATCH_1}")
if(_password STREQUAL "")
  message(FATAL_ERROR "no HUNTSCOPE_CONFIG_PASSWORD in ${CACHE_FILE}")
endif()
set(ENV{HUNTSCOPE_BUILD_CONFIG_PASSWORD} "${_password}")
get_filename_component(_folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${_folder}")
execute_process(
  COMMAND "${TOOL}" encrypt --password-env HUNTSCOPE_BUILD_CONFIG_PASSWORD --output "${OUTPUT}" "${INPUT}"
  RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "encrypting ${INPUT} failed (${_status})")
endif()
