// What the fuzz harnesses share: a quiet headless environment, the input
// written to a file for readers that only take file names, and a check that
// stops the run with a message when a harness finds a broken promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz
{

// Call once from LLVMFuzzerInitialize: no display, no sound card, a scratch
// folder of this process's own, logs going nowhere.
void SetUp();

// Makes the platform interface once and keeps it for the whole run, for
// readers that reach it through hgeCreate (so it is not made and torn down
// for every input).
void KeepPlatform();

// The scratch folder (no trailing slash), removed when the process ends.
const std::string& Folder();

// Writes the bytes to Folder()/<name> and returns that path.
std::string WriteInput(const uint8_t* data, size_t size, const std::string& name);

// Ends the run (the fuzzer keeps the input) when `holds` is false.
void Require(bool holds, const char* what);

} // namespace fuzz
