#pragma once

// Support shared by the fuzz targets. Each target file defines LLVMFuzzerTestOneInput, which libFuzzer
// calls (fuzz build) or ReplayMain.cpp calls once per stored input (every other build). A target
// returns quietly for input the program refuses cleanly; a crash, a hang or a fuzzFinding() is a fault.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

// German number forms and texts, as the program runs for its users. Call at the start of every input;
// it does its work once.
void prepareFuzzing();

// The input's bytes without a copy; valid while the input is.
QByteArray fuzzBytes(const std::uint8_t *data, std::size_t size);

// Writes the bytes to the file `name` in a scratch folder of this process (removed at exit) and
// returns its path.
QString writeFuzzFile(const QString &name, const QByteArray &bytes);

// The lines of the file as decoding it whole gives them (decodeText, cut at CR LF, LF or CR, the empty
// lines that end it dropped), each as the program keeps text: a lone surrogate of a broken UTF-16 file
// becomes "?", as in every text the database stores. What the line reader must pass on, found another way.
QStringList wholeFileLines(const QString &path);

// The importer accepted the input (a file it would import, a line it would take). The replay counts them and
// fails when no stored input is accepted, so that the stored inputs always reach past the refusals.
void fuzzAccepted();
int fuzzAcceptedInputs();

// A wrong result: says what and ends the process abnormally, so that the fuzzer keeps the input.
[[noreturn]] void fuzzFinding(const QString &what);
