# GUI test programs run on an X display that no other test uses meanwhile
# (tests/support/run-on-own-display.sh, their launcher for CTest): on a display
# that tests running side by side share, another test's window can take the input
# focus at any moment, and with it a pop-up menu closes at its next timer tick and
# a click no longer moves the keyboard focus (where a key press goes). The
# displays come from a pool in the build folder, each kept for the next test that
# finds it free; the cleanup test displays.stop stops them once the tests that
# use them have run (every such test names the fixture FH_DISPLAY_FIXTURE), all
# but those under a test that still runs: another CTest run on the same build
# folder may have one going, and that run's own displays.stop stops its servers.
# Without Xvfb they run on the display they are given.
find_program(FH_XVFB Xvfb)
set(FH_DISPLAY_POOL ${CMAKE_BINARY_DIR}/displays)
set(FH_DISPLAY_FIXTURE fh_displays)

function(fh_test_on_own_display target)
  if(FH_XVFB)
    set_target_properties(${target} PROPERTIES
      CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tests/support/run-on-own-display.sh;--pool;${FH_DISPLAY_POOL}")
  endif()
endfunction()

# The cleanup test that stops the pool's displays; called once, where tests are enabled.
function(fh_add_display_pool_cleanup)
  if(FH_XVFB)
    add_test(NAME displays.stop
      COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run-on-own-display.sh --stop-pool ${FH_DISPLAY_POOL})
    set_tests_properties(displays.stop PROPERTIES FIXTURES_CLEANUP ${FH_DISPLAY_FIXTURE} LABELS ui TIMEOUT 60)
  endif()
endfunction()

# Tests whose program runs on the pool (fh_test_on_own_display) name its fixture.
function(fh_tests_on_display_pool)
  if(FH_XVFB)
    set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED ${FH_DISPLAY_FIXTURE})
  endif()
endfunction()
