# Records one scenario script (drawn, as its own test runs it) and replays the recording
# without drawing: the replay must end at the digest the recording printed.
# cmake -DRIMSHOT=BIN -DSCRIPT=FILE -DRECORDING=FILE -P replay_scenario.cmake
execute_process(COMMAND ${RIMSHOT} --headless --screen 270x480 --store :memory: --script ${SCRIPT}
                        --record ${RECORDING}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "recording ${SCRIPT} ended with ${code}:\n${err}")
endif()
string(REGEX MATCH "digest ([0-9a-f]+)\n$" found "${out}")
if(NOT found)
  message(FATAL_ERROR "the recording's last line is no digest:\n${out}")
endif()
set(recorded ${CMAKE_MATCH_1})
execute_process(COMMAND ${RIMSHOT} --replay ${RECORDING} --no-draw --expect-digest ${recorded}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the replay of ${SCRIPT} ended with ${code} (recorded digest ${recorded}):\n${out}${err}")
endif()
file(REMOVE ${RECORDING})
