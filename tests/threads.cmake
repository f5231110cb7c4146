# The ThreadSanitizer configuration (HUNTSCOPE_THREAD_SANITIZE, see scripts/test.sh) builds
# only the tests whose code starts threads: the audio mixer, the web client and the
# navigation mesh build. They link the engine layer alone, so the pass stays cheap.
add_executable(test_threads
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/audio_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/web_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/navigation/navigation_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tsan_options.cpp)
target_include_directories(test_threads PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(test_threads PRIVATE hs_platform GTest::gtest GTest::gtest_main
  PkgConfig::HTTPLIB)
target_compile_definitions(test_threads PRIVATE
  HUNTSCOPE_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  HUNTSCOPE_BINARY_DIR="${CMAKE_BINARY_DIR}")
# Any data race or lock-order problem ends the test that shows it (tsan_options.cpp).
gtest_discover_tests(test_threads DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "HUNTSCOPE_TEST=1")
