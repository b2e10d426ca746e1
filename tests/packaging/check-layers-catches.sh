#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layering check refuses each kind of forbidden include and lets the
# allowed ones pass: a small tree of sources, checked against what it must say.
# Usage: check-layers-catches.sh QTCORE_INCLUDE_DIR
set -euo pipefail
qtcore=${1:?the QtCore include folder}
check="$(cd "$(dirname "$0")" && pwd)/check-layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# A file of the tree and its lines.
put() {
    local file=$1
    shift
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "$@" >"$tree/$file"
}
put platform/Low.cpp '#include "platform/Low.h"' '#include <QString>' '#include "platform/gui/Box.h"'
put platform/gui/Box.cpp '#include "platform/Low.h"' '#include <QWidget>' '#include "income/Table.h"'
put income/Table.cpp '#include "platform/Low.h"' '#include "tax/common/Words.h"'
put tax/law/Engine.cpp '#include "tax/common/Words.h"' '#include "tax/own/Formulas.h"'
put tax/own/Formulas.cpp '#include "tax/law/Engine.h"'
put tax/calc/Entry.cpp '#include "tax/law/Engine.h"' '#include "tax/explain/Words.h"'
put tax/explain/Words.cpp '#include "tax/calc/Entry.h"' '#include <QtGui/QColor>' '#include <QtCore/QDate>'
put tax/common/Words.h '#include <QPainter>' '#include <vector>' '#include "Words.moc"'
put cli/Main.cpp '#include "tax/explain/Words.h"' '#include "platform/gui/Box.h"' '#include "forms/Unit1.h"'
put forms/Unit1.cpp '#include "platform/gui/Box.h"' '#include "tax/calc/Entry.h"' '#include "editions/Menu.h"'
put editions/Menu.cpp '#include "forms/Unit1.h"' '#include "assets/Assets.h"' '#include "tests/support/Fake.h"'
put tests/tst_any.cpp '#include "forms/Unit1.h"' '#include <QWidget>'

expected="cli/Main.cpp:2: cli/ may not include platform/gui/Box.h
cli/Main.cpp:3: cli/ may not include forms/Unit1.h
editions/Menu.cpp:3: editions/ may not include tests/support/Fake.h
forms/Unit1.cpp:3: forms/ may not include editions/Menu.h
income/Table.cpp:2: income/ may not include tax/common/Words.h
platform/Low.cpp:3: platform/ may not include platform/gui/Box.h
platform/gui/Box.cpp:3: platform/gui/ may not include income/Table.h
tax/calc/Entry.cpp:2: tax/calc/ may not include tax/explain/Words.h
tax/common/Words.h:1: tax/common/ may take only QtCore of Qt, not <QPainter>
tax/explain/Words.cpp:2: tax/explain/ may take only QtCore of Qt, not <QtGui/QColor>
tax/law/Engine.cpp:2: tax/law/ may not include tax/own/Formulas.h
tax/own/Formulas.cpp:1: tax/own/ may not include tax/law/Engine.h"

status=0
said=$(bash "$check" "$qtcore" "$tree" | sort) || status=$?
if [ "$status" -eq 0 ]; then
    echo "the check passed a tree with forbidden includes"
    exit 1
fi
if [ "$said" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$said") || true
    exit 1
fi
