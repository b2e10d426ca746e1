// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// A key that one object of a JSON text gives twice, and where that object is:
// its path of keys and array indices from the top, "parameters/child_first".
struct TRepeatedJsonKey {
    QString Path;
    QString Key;
};

// The first repeated key of a JSON text that QJsonDocument has accepted: it
// keeps the last of a repeated key without a word, so a file that says two
// things of one key would be read as saying one.
std::optional<TRepeatedJsonKey> FirstRepeatedJsonKey(QByteArrayView json);
