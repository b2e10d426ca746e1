// SPDX-License-Identifier: MIT

#pragma once

#include <string>

struct TLawRules;

// Every covered year, each parameter with its value, law and source.
std::string RulesListing(const TLawRules &rules);
