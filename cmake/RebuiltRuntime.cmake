# The static runtime of the shipped i686 program, rebuilt for the 486 (-march=i486): Debian's
# MinGW-w64 compiler and its libraries target the Pentium Pro, whose conditional moves (CMOVcc) the
# 486, the Pentium, the Pentium MMX, the K5 and the K6 lack. Rebuilt from the GCC sources that
# Debian's package gcc-12-source carries (the sources of the very compiler package in use: the test
# runtime.same_as_debian compiles them again with the compiler's own -march and compares the objects
# with the members of Debian's archives, byte for byte):
# - libsupc++ (the C++ language support: exceptions, type_info, new and delete) and the two members
#   of libstdc++ that the program uses beside it (tree.cc, atomicity.cc);
# - libgcc's DWARF unwinder and its emulated thread-local storage (libgcc_eh.a).
# Both are copies of Debian's libstdc++.a and libgcc_eh.a with those members replaced, in
# RUNTIME_I486_DIR: a program that links with -L there gets them in place of the toolchain's.
# Everything lands in the build folder and is built once; nothing is rebuilt while its inputs stay.
file(GLOB gcc_tarball /usr/src/gcc-12/gcc-12.*.tar.xz)
if(NOT gcc_tarball)
  message(FATAL_ERROR "The GCC 12 sources (Debian package gcc-12-source) are missing: run tools/install-deps.sh")
endif()
list(GET gcc_tarball 0 gcc_tarball)
get_filename_component(tarball_name ${gcc_tarball} NAME)
string(REGEX MATCH "^gcc-[0-9]+\\.[0-9]+\\.[0-9]+" gcc_top ${tarball_name})
set(GCC_SOURCE_DIR ${CMAKE_BINARY_DIR}/gcc-source)
set(RUNTIME_I486_DIR ${CMAKE_BINARY_DIR}/runtime-i486)

# The sources, by their place in the tarball.
set(supcxx_names array_type_info atexit_arm atexit_thread bad_alloc bad_array_length bad_array_new bad_cast
    bad_typeid class_type_info del_op del_opa del_opant del_opnt del_ops del_opsa del_opv del_opva del_opvant
    del_opvnt del_opvs del_opvsa dyncast eh_alloc eh_arm eh_aux_runtime eh_call eh_catch eh_exception eh_globals
    eh_personality eh_ptr eh_term_handler eh_terminate eh_throw eh_tm eh_type eh_unex_handler enum_type_info
    function_type_info fundamental_type_info guard guard_error hash_bytes nested_exception new_handler new_op
    new_opa new_opant new_opnt new_opv new_opva new_opvant new_opvnt pbase_type_info pmem_type_info
    pointer_type_info pure si_class_type_info tinfo tinfo2 vec vmi_class_type_info vterminate)
set(unwinder_names unwind-dw2 unwind-dw2-fde emutls)
set(gcc_headers gcc/tsystem.h gcc/coretypes.h gcc/defaults.h include/dwarf2.h include/dwarf2.def
    include/filenames.h include/hashtab.h include/ansidecl.h)
set(extracted gcc/DATESTAMP libstdc++-v3/src/c++98/tree.cc
    libstdc++-v3/config/cpu/generic/atomicity_builtins/atomicity.h ${gcc_headers})
foreach(name ${supcxx_names})
  list(APPEND extracted libstdc++-v3/libsupc++/${name}.cc)
endforeach()
foreach(name ${unwinder_names})
  list(APPEND extracted libgcc/${name}.c)
endforeach()
list(TRANSFORM extracted PREPEND ${GCC_SOURCE_DIR}/ OUTPUT_VARIABLE extracted_paths)
# The folders whose headers the sources include come whole; xz reads the whole tarball once.
add_custom_command(OUTPUT ${extracted_paths}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GCC_SOURCE_DIR}
  COMMAND tar -xJf ${gcc_tarball} -C ${GCC_SOURCE_DIR} --strip-components=1 --touch
          ${gcc_top}/libstdc++-v3/libsupc++ ${gcc_top}/libgcc
          ${gcc_top}/libstdc++-v3/src/c++98/tree.cc
          ${gcc_top}/libstdc++-v3/config/cpu/generic/atomicity_builtins/atomicity.h
          ${gcc_top}/gcc/DATESTAMP
          ${gcc_top}/gcc/tsystem.h ${gcc_top}/gcc/coretypes.h ${gcc_top}/gcc/defaults.h
          ${gcc_top}/include/dwarf2.h ${gcc_top}/include/dwarf2.def ${gcc_top}/include/filenames.h
          ${gcc_top}/include/hashtab.h ${gcc_top}/include/ansidecl.h
  DEPENDS ${gcc_tarball}
  COMMENT "Unpacking libsupc++ and libgcc from ${tarball_name}")

# The configuration headers that libgcc's build would generate, reduced to what the unwinder reads.
set(unwinder_config ${RUNTIME_I486_DIR}/config)
file(CONFIGURE OUTPUT ${unwinder_config}/tconfig.h CONTENT "#define USED_FOR_TARGET\n#include \"auto-host.h\"\n")
# Without it gcc_assert compiles to nothing.
file(CONFIGURE OUTPUT ${unwinder_config}/auto-host.h CONTENT "#define ENABLE_RUNTIME_CHECKING 1\n")
file(CONFIGURE OUTPUT ${unwinder_config}/tm.h CONTENT "#define DWARF2_DEBUGGING_INFO 1\n#include \"defaults.h\"\n")
file(CONFIGURE OUTPUT ${unwinder_config}/libgcc_tm.h CONTENT "")
file(CONFIGURE OUTPUT ${unwinder_config}/unwind.h CONTENT "#include \"unwind-generic.h\"\n")
file(CONFIGURE OUTPUT ${unwinder_config}/md-unwind-support.h CONTENT "#include \"config/i386/w32-unwind.h\"\n")
file(CONFIGURE OUTPUT ${unwinder_config}/gthr-default.h CONTENT "#include \"config/i386/gthr-win32.h\"\n")

# Each object: its source, its compiler, its flags (those of Debian's build of these libraries, as
# the test runtime.same_as_debian confirms) and the archive and member that it replaces. The
# manifest lists them for that test, which compiles them again without -march=i486.
set(supcxx_flags -O2 -fno-implicit-templates -ffunction-sections -fdata-sections
    -I${GCC_SOURCE_DIR}/libstdc++-v3/libsupc++ -I${GCC_SOURCE_DIR}/libgcc)
set(unwinder_flags -O2 -DIN_LIBGCC2 -fbuilding-libgcc -fno-stack-protector -fexceptions -DUSE_EMUTLS=1
    -I${unwinder_config} -I${GCC_SOURCE_DIR}/gcc -I${GCC_SOURCE_DIR}/include -I${GCC_SOURCE_DIR}/libgcc)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.a OUTPUT_VARIABLE debian_libstdcxx
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=libgcc_eh.a OUTPUT_VARIABLE debian_libgcc_eh
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(manifest "")
function(runtime_object name source compiler archive)
  set(object ${RUNTIME_I486_DIR}/obj/${name}.o)
  add_custom_command(OUTPUT ${object}
    COMMAND ${compiler} -march=i486 ${ARGN} -c ${source} -o ${object}
    DEPENDS ${source} ${extracted_paths}
    COMMENT "Building ${name}.o for the 486"
    VERBATIM)
  list(JOIN ARGN " " flags_text)
  set(manifest "${manifest}${archive}\t${name}.o\t${compiler}\t${source}\t${flags_text}\n" PARENT_SCOPE)
endfunction()
foreach(name ${supcxx_names})
  runtime_object(${name} ${GCC_SOURCE_DIR}/libstdc++-v3/libsupc++/${name}.cc ${CMAKE_CXX_COMPILER} ${debian_libstdcxx}
                 ${supcxx_flags})
endforeach()
runtime_object(tree ${GCC_SOURCE_DIR}/libstdc++-v3/src/c++98/tree.cc ${CMAKE_CXX_COMPILER} ${debian_libstdcxx}
               ${supcxx_flags} -std=gnu++98)
# libstdc++'s build compiles the generic atomicity header as atomicity.cc.
runtime_object(atomicity ${GCC_SOURCE_DIR}/libstdc++-v3/config/cpu/generic/atomicity_builtins/atomicity.h
               ${CMAKE_CXX_COMPILER} ${debian_libstdcxx} ${supcxx_flags} -x c++)
foreach(name ${unwinder_names})
  runtime_object(${name} ${GCC_SOURCE_DIR}/libgcc/${name}.c ${CMAKE_C_COMPILER} ${debian_libgcc_eh} ${unwinder_flags})
endforeach()
file(CONFIGURE OUTPUT ${RUNTIME_I486_DIR}/objects.tsv CONTENT "${manifest}")

# The two archives: Debian's, with each rebuilt member deleted and the rebuilt one added.
set(RUNTIME_I486_ARCHIVES ${RUNTIME_I486_DIR}/libstdc++.a ${RUNTIME_I486_DIR}/libgcc_eh.a)
set(archive_commands)
foreach(archive libstdc++ libgcc_eh)
  if(archive STREQUAL "libstdc++")
    set(names ${supcxx_names} tree atomicity)
    set(original ${debian_libstdcxx})
  else()
    set(names ${unwinder_names})
    set(original ${debian_libgcc_eh})
  endif()
  list(TRANSFORM names APPEND .o OUTPUT_VARIABLE members)
  list(TRANSFORM members PREPEND ${RUNTIME_I486_DIR}/obj/ OUTPUT_VARIABLE member_paths)
  set(copy ${RUNTIME_I486_DIR}/${archive}.a)
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E copy ${original} ${copy}.new
    COMMAND ${CMAKE_AR} d ${copy}.new ${members}
    COMMAND ${CMAKE_AR} qs ${copy}.new ${member_paths}
    COMMAND ${CMAKE_COMMAND} -E rename ${copy}.new ${copy}
    DEPENDS ${original} ${member_paths}
    COMMENT "Making ${archive}.a with the members rebuilt for the 486"
    VERBATIM)
endforeach()
add_custom_target(runtime_i486 DEPENDS ${RUNTIME_I486_ARCHIVES})

# A program that links the rebuilt runtime (its static libstdc++ and libgcc_eh come from there).
function(link_runtime_i486 target)
  add_dependencies(${target} runtime_i486)
  target_link_options(${target} PRIVATE -L${RUNTIME_I486_DIR})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${RUNTIME_I486_ARCHIVES})
endfunction()
