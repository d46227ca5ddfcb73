#pragma once

// Keeps the sound libraries' own complaints off standard error while the
// audio device is looked for. Where no device opens (a server without a
// sound card), OpenAL Soft writes an "AL lib: (EE)" line and the ALSA library
// it tries writes about eight more, before the game's own one line says that
// it plays silently.
//
// Unless the user had set ALSOFT_LOGLEVEL when the first of these was made
// (then nothing is touched, and both libraries say everything they have to
// say):
// - the constructor sets ALSOFT_LOGLEVEL to 0 for this process, which
//   OpenAL Soft reads once, at its first use: make one of these before the
//   first call into OpenAL;
// - while it lives, the ALSA library (loaded here when it is installed, as
//   OpenAL Soft loads it) drops its error messages; its default handler is
//   put back when this object goes.
// Nothing fails: without the ALSA library only the first part applies.
// Not copyable or movable.
class QuietBackendLog {
public:
    QuietBackendLog();
    ~QuietBackendLog();
    QuietBackendLog(const QuietBackendLog&) = delete;
    QuietBackendLog& operator=(const QuietBackendLog&) = delete;

private:
    void* alsa = nullptr; // the ALSA library's handle while its messages are dropped
};
