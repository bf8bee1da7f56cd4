# GUI test programs run on an X display of their own
# (tests/support/run-on-own-display.sh, their launcher for CTest): on a display
# that tests running side by side share, another test's window can take the input
# focus at any moment, and with it a pop-up menu closes at its next timer tick and
# a click no longer moves the keyboard focus (where a key press goes). Without
# Xvfb they run on the display they are given.
find_program(FH_XVFB Xvfb)

function(fh_test_on_own_display target)
  if(FH_XVFB)
    set_target_properties(${target} PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/run-on-own-display.sh)
  endif()
endfunction()
