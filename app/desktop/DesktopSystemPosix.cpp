/*
 * Linux needs no stream setup; startup failures go to standard error only.
 */
#include "app/desktop/DesktopSystem.h"

#include <cstdio>

void connectStandardStreams() {}

void reportStartupFailure(const char* line) { std::fputs(line, stderr); }
