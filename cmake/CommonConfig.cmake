# SPDX-License-Identifier: MIT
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
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    # Q_SIGNALS, Q_SLOTS and Q_EMIT only: the bare words clash with other libraries.
    QT_NO_KEYWORDS
    # Nothing Qt deprecated up to the Qt of Debian 12; Qt 6.4 knows the limit by
    # its older name, which means the same.
    QT_DISABLE_DEPRECATED_UP_TO=0x060400
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)

if(MONTHTAX_SANITIZE)
    target_compile_options(monthtax_common INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(monthtax_common INTERFACE -fsanitize=address,undefined)
endif()
