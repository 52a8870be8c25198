# Reliability checks: the mitigations compiled into the shipped executable, read back from its ELF headers.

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
