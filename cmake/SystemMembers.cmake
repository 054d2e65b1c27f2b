# The System members: every engine/predef/system/rows/<Compiler>.tsv is the
# data of the member DeclareSystem<Compiler>. A small host program turns each
# file into constant tables (SystemRows<Compiler>.cpp in the build tree) at
# build time; the generated sources are compiled into korvane_predef.
set(korvane_system_dir ${CMAKE_SOURCE_DIR}/engine/predef/system)
set(korvane_system_gen_dir ${CMAKE_BINARY_DIR}/generated/predef/system)
file(MAKE_DIRECTORY ${korvane_system_gen_dir})

add_executable(korvane_sysrows_gen ${korvane_system_dir}/gen/SystemRowsGen.cpp)

file(GLOB korvane_system_rows CONFIGURE_DEPENDS ${korvane_system_dir}/rows/*.tsv)
foreach(data ${korvane_system_rows})
  get_filename_component(member ${data} NAME_WE)
  set(out ${korvane_system_gen_dir}/SystemRows${member}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND korvane_sysrows_gen ${data} ${out} ${member}
    DEPENDS korvane_sysrows_gen ${data}
    COMMENT "Generating the System rows of ${member}"
    VERBATIM)
  target_sources(korvane_predef PRIVATE ${out})
endforeach()
