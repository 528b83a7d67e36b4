# zeb_c_facts: a developer program (not installed) that prints what the
# modern reader finds in C files; bench/realworld compares it with ctags and
# cflow.
add_executable(zeb_c_facts ${CMAKE_SOURCE_DIR}/bench/c_facts.cpp)
target_link_libraries(zeb_c_facts PRIVATE zebcore)
