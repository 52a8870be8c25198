# brasa_harden(<target>): the exploit mitigations a shipped executable gets.
#
#  - position independent (-fPIE/-pie), so address randomisation moves the program's own code and data too;
#  - full RELRO (-z relro -z now): every symbol is bound at start-up and the relocated tables then become
#    read-only, so a stray write cannot redirect a library call;
#  - stack canaries in every function with a local array or an addressed local (-fstack-protector-strong),
#    and probes so a huge stack allocation cannot jump over the guard page (-fstack-clash-protection);
#  - glibc's checked string and memory calls where the object size is known (_FORTIFY_SOURCE=2). glibc needs
#    the optimiser to see sizes, so this is on in optimised configurations only, and off under the sanitizers
#    (and in the fuzzing build), whose own checks replace it;
#  - indirect-branch and return protection (-fcf-protection) where the compiler and target have it;
#  - a non-executable stack, even if some object forgot to say so.
#
# Most of the code lives in the project's static libraries, so they are compiled the same way: once the whole
# project has been read (and every link is known), the libraries the target links, directly or not, get the
# same compile options. Imported libraries (SDL, libpng...) are left as the system built them.

include_guard(GLOBAL)
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported(OUTPUT_VARIABLE _brasa_pie_message LANGUAGES CXX)
if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
  message(WARNING "brasa_harden(): the linker cannot make position independent executables: ${_brasa_pie_message}")
endif()

set(_brasa_harden_compile -fstack-protector-strong)
foreach(flag -fstack-clash-protection -fcf-protection=full)
  string(MAKE_C_IDENTIFIER "BRASA_HAS${flag}" var)
  check_cxx_compiler_flag(${flag} ${var})
  if(${var})
    list(APPEND _brasa_harden_compile ${flag})
  endif()
endforeach()
if(NOT BRASA_SANITIZE AND NOT BRASA_FUZZ)
  # -U first: some compilers predefine it, and a second definition would only warn.
  list(APPEND _brasa_harden_compile
       "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
set(_brasa_harden_link -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)

# The configurations in which the fortified calls are compiled in; tests/hardening expects them there only.
set(BRASA_FORTIFY_CONFIGS Release RelWithDebInfo MinSizeRel)
if(BRASA_SANITIZE OR BRASA_FUZZ)
  set(BRASA_FORTIFY_CONFIGS "")
endif()

function(_brasa_harden_compile_options target)
  get_property(done TARGET ${target} PROPERTY _BRASA_HARDENED SET)
  if(done)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY _BRASA_HARDENED TRUE)
  set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE ${_brasa_harden_compile})
endfunction()

# Runs when the top directory has been read: walks the link graph from `target` and hardens the project's own
# static and object libraries on the way.
function(_brasa_harden_links target)
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs interface)
    # Entries may come wrapped for export, e.g. $<LINK_ONLY:brasa_core>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(NOT TARGET "${lib}")
      continue()
    endif()
    get_target_property(imported ${lib} IMPORTED)
    get_target_property(type ${lib} TYPE)
    if(imported OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_property(done TARGET ${lib} PROPERTY _BRASA_HARDENED SET)
    if(NOT done)
      _brasa_harden_compile_options(${lib})
      _brasa_harden_links(${lib})
    endif()
  endforeach()
endfunction()

function(brasa_harden target)
  _brasa_harden_compile_options(${target})
  target_link_options(${target} PRIVATE ${_brasa_harden_link})
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _brasa_harden_links [[${target}]])")
endfunction()
