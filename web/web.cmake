# The page: the program as WebAssembly beside the page's own files, in build-web/site/, ready for
# any static web server. Included by the top-level CMakeLists.txt in an emscripten build.
set(KOVRA_SITE ${CMAKE_BINARY_DIR}/site)

add_library(kovra_host_web STATIC src/hosts/page_choice.cpp src/hosts/web/web_host.cpp
            src/hosts/web/web_keys.cpp
            src/hosts/common/pc_keys.cpp src/hosts/common/pacing_loop.cpp
            src/hosts/common/pointer_hand.cpp)
target_link_libraries(kovra_host_web PUBLIC kovra_machine)

add_executable(kovra src/shell/web_main.cpp)
target_link_libraries(kovra PRIVATE kovra_app kovra_host_web)
set_target_properties(kovra PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KOVRA_SITE})
# Asyncify lets the program's polling loops sleep back to the browser; its stack holds the
# frames between the program's loops and the host's sleep.
target_link_options(kovra PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IMPORTS=kovra_sleep
  -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,IDBFS)

set(PAGE_FILES index.html page.js page.css)
foreach(page_file ${PAGE_FILES})
  add_custom_command(
    OUTPUT ${KOVRA_SITE}/${page_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${page_file} ${KOVRA_SITE}/${page_file}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${page_file})
  list(APPEND SITE_FILES ${KOVRA_SITE}/${page_file})
endforeach()
add_custom_target(kovra_page ALL DEPENDS ${SITE_FILES})
