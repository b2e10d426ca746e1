# Settings every target of ours links: warnings as errors and Qt's safety macros.
add_library(monthtax_common INTERFACE)
target_compile_options(monthtax_common INTERFACE
    -Wall -Wextra -Wpedantic -Werror
    -Wold-style-cast -Wnon-virtual-dtor
    # clang knows no local-only variant of -Wshadow
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> $<$<CXX_COMPILER_ID:Clang>:-Wshadow>)
target_compile_definitions(monthtax_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

if(MONTHTAX_SANITIZE)
    target_compile_options(monthtax_common INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(monthtax_common INTERFACE -fsanitize=address,undefined)
endif()
