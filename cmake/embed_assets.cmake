# Embedding at build time: the interface's build folder becomes the brotli-compressed asset table,
# the page scripts of the shell and its plug-ins become text constants (page_scripts.hpp), and
# icons/32x32.png becomes the window icon's pixels.

set(QUORLAN_EMBED_TOOL_SOURCE ${CMAKE_CURRENT_LIST_DIR}/embed_tool.cpp)
add_executable(embed_tool ${QUORLAN_EMBED_TOOL_SOURCE})
target_compile_options(embed_tool PRIVATE ${QUORLAN_WARNINGS})
# gdk-pixbuf decodes the icon; it needs no display, so the build runs without one.
pkg_check_modules(GDK_PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
target_link_libraries(embed_tool PRIVATE PkgConfig::BROTLIENC PkgConfig::GDK_PIXBUF)

# Adds the asset table made from every file under dist_dir to target. Without dist_dir the table is
# empty, so a host-only build works without the interface's tool chain.
function(quorlan_embed_assets target dist_dir)
  set(out ${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp)
  set(files)
  if(IS_DIRECTORY "${dist_dir}")
    file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${dist_dir}/*")
  else()
    message(WARNING "Interface build ${dist_dir} not found: the executable embeds no interface. "
                    "Build ui/ first (scripts/build.sh does) or set QUORLAN_UI_DIST.")
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND embed_tool assets ${out} ${dist_dir}
    DEPENDS embed_tool ${files}
    COMMENT "Embedding the interface from ${dist_dir}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  quorlan_embed_page_scripts(${target})
  quorlan_embed_window_icon(${target})
endfunction()

function(quorlan_embed_window_icon target)
  set(png ${CMAKE_SOURCE_DIR}/icons/32x32.png)
  set(out ${CMAKE_BINARY_DIR}/generated/window_icon.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND embed_tool icon ${out} ${png}
    DEPENDS embed_tool ${png}
    COMMENT "Embedding the window icon"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# Page scripts live as .js files beside the code that answers their commands.
function(quorlan_embed_page_scripts target)
  file(GLOB scripts CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/shell/scripts/*.js ${CMAKE_SOURCE_DIR}/src/plugins/scripts/*.js)
  set(base ${CMAKE_BINARY_DIR}/generated/page_scripts)
  add_custom_command(OUTPUT ${base}.hpp ${base}.cpp
    COMMAND embed_tool text ${base} ${scripts}
    DEPENDS embed_tool ${scripts}
    COMMENT "Embedding the page scripts"
    VERBATIM)
  target_sources(${target} PRIVATE ${base}.cpp ${base}.hpp)
endfunction()
