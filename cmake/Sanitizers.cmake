# Sanitizer builds apply to every target, JUCE included, so that the whole
# process is instrumented.
if(FH_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # With the sanitizer's instrumentation GCC's flow analysis reports values in the
  # standard library's own headers (std::regex's states) as maybe uninitialised;
  # the build without sanitizers still checks the project's code for them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
elseif(FH_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  # GCC warns at every atomic fence that the sanitizer does not model fences. The
  # concurrent queue's header (and the ring set's request slots) use them, so with
  # warnings as errors the build would stop there; a race reported inside the queue
  # is to be read with this in mind.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-tsan)
  endif()
  add_link_options(-fsanitize=thread)
elseif(NOT FH_SANITIZE STREQUAL "")
  message(FATAL_ERROR "FH_SANITIZE must be empty, 'address' or 'thread'")
endif()

# The time each test may take. A sanitizer build runs every test several times
# slower; drawing and encoding the large snapshot pictures slows the most.
if(FH_SANITIZE STREQUAL "")
  set(FH_TEST_TIMEOUT 300)
else()
  set(FH_TEST_TIMEOUT 1200)
endif()
