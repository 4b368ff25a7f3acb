// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace ui {

// Process-wide settings the program needs before its first window: a write
// past the file size limit (ulimit -f) fails with EFBIG, and Save reports it,
// where SIGXFSZ would end the program and lose the message.
void setUpProcess();

// Made before the toolkit starts and ended after it, so that a run leaves
// nothing on the machine but the files the user saves: the toolkit's own
// settings (where its file dialog keeps the folders of the last Loads and
// Saves) are neither read nor written, and a session that gives no runtime
// folder gets one for this run alone, removed at the end (an end by SIGTERM,
// SIGINT or SIGHUP included), where the toolkit would warn and make one that
// stays.
class TracelessRun
{
public:
    TracelessRun();
    ~TracelessRun();
    TracelessRun(const TracelessRun&) = delete;
    TracelessRun& operator=(const TracelessRun&) = delete;

private:
    std::string m_runtimeFolder;
};

} // namespace ui
