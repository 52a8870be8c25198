# Reliability checks: the mitigations compiled into the shipped executable (read back from its ELF headers), and
# the fuzz entries replayed on their seeds and on every input that ever made them fail.

set(_brasa_hardening_dir ${CMAKE_CURRENT_LIST_DIR})
set(_brasa_readelf "${CMAKE_READELF}")
if(NOT _brasa_readelf)
  find_program(_brasa_readelf readelf)
endif()

if(COMMAND brasa_harden AND _brasa_readelf)
  # glibc compiles the checked calls in only when optimising, and the sanitizers replace them.
  if(BRASA_SANITIZE)
    set(_brasa_expect_missing fortify)
  else()
    string(REPLACE ";" "," _brasa_configs "${BRASA_FORTIFY_CONFIGS}")
    set(_brasa_expect_missing "$<$<NOT:$<CONFIG:${_brasa_configs}>>:fortify>")
  endif()
  set(_brasa_check bash ${_brasa_hardening_dir}/check_elf_hardening.sh --readelf ${_brasa_readelf})

  # The checker is proved on two builds of one small program before it is trusted with the real one: with
  # brasa_harden() nothing may be missing, and built plainly everything must be reported.
  add_executable(brasa_hardening_probe ${_brasa_hardening_dir}/probe.cpp)
  brasa_harden(brasa_hardening_probe)
  add_test(NAME hardening.hardened_probe
           COMMAND ${_brasa_check} --expect-missing "${_brasa_expect_missing}" $<TARGET_FILE:brasa_hardening_probe>)

  add_executable(brasa_plain_probe ${_brasa_hardening_dir}/probe.cpp)
  target_compile_options(brasa_plain_probe PRIVATE -fno-pie -fno-stack-protector -U_FORTIFY_SOURCE)
  target_link_options(brasa_plain_probe PRIVATE -no-pie -Wl,-z,norelro -Wl,-z,lazy -Wl,-z,execstack)
  add_test(NAME hardening.plain_probe_reported
           COMMAND ${_brasa_check} --expect-missing pie,relro,now,canary,fortify,nx $<TARGET_FILE:brasa_plain_probe>)

  if(TARGET brasa)
    add_test(NAME hardening.brasa_executable
             COMMAND ${_brasa_check} --expect-missing "${_brasa_expect_missing}" $<TARGET_FILE:brasa>)
  endif()
endif()

# Each fuzz entry, linked to a small main, on its seed corpus and on every input that once made it fail. Under
# scripts/sanitize.sh this replay also catches leaks and memory errors.
include(${CMAKE_SOURCE_DIR}/fuzz/targets.cmake)
foreach(_brasa_fuzz_name IN LISTS BRASA_FUZZ_NAMES)
  set(_brasa_replay brasa_fuzz_replay_${_brasa_fuzz_name})
  add_executable(${_brasa_replay} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_${_brasa_fuzz_name}.cpp
                                  ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(${_brasa_replay} PRIVATE ${BRASA_FUZZ_${_brasa_fuzz_name}_LIBS})
  add_test(NAME hardening.fuzz_replay_${_brasa_fuzz_name}
           COMMAND ${_brasa_replay} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${_brasa_fuzz_name}
                   ${CMAKE_SOURCE_DIR}/fuzz/regressions/${_brasa_fuzz_name})
  set_tests_properties(hardening.fuzz_replay_${_brasa_fuzz_name} PROPERTIES TIMEOUT 300)
endforeach()
