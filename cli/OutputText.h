// SPDX-License-Identifier: MIT

#pragma once

// The pieces every output of monthtax-cli is written with, as UTF-8 appended
// to a string.

#include "tax/common/Conversions.h"

#include <QStringView>
#include <QtGlobal>

#include <string>
#include <string_view>

void AppendUtf8(std::string &out, QStringView text);

void AppendNumber(std::string &out, qint64 value);

// UTF-8 text padded with blanks to `width` characters, on the left when
// `right` aligns it right.
void AppendAligned(std::string &out, std::string_view utf8Text, qsizetype width, bool right);

// A JSON string of UTF-8 text, or of `text`.
void AppendJsonString(std::string &out, std::string_view utf8Text);
void AppendJsonString(std::string &out, QStringView text);
