// One editor per user: a second start with a file hands the file to the running instance.
//
// The first instance listens on a Unix domain socket, $XDG_RUNTIME_DIR/codeplinket/instance
// (else, also when that folder is missing, $TMPDIR/codeplinket-<uid>/instance, TMPDIR
// defaulting to /tmp; the directory is made with mode 0700 and must belong to the user).
// A second instance connects, sends one record - the message number 1234567, the length
// of the path including its terminating zero, and the absolute path - and waits briefly
// for the one-byte answer. The listener takes records only from its own
// user and checks number, length and terminator before it uses the path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

constexpr std::uint32_t kHandOffMessageNumber = 1234567;
// The longest path a record may carry, terminating zero included.
constexpr std::uint32_t kMaxHandOffPathBytes = 4096;
// How long a second instance waits for the running one to take its connection; an instance
// that takes none for this long (stopped, in a debugger) counts as no instance.
constexpr int kHandOffConnectTimeoutMs = 2000;
// How long a second instance waits for the running one to answer.
constexpr int kHandOffAnswerTimeoutMs = 5000;

enum class HandOffResult {
    HandedOff,  // the running instance took the file: exit with status 0
    NoInstance, // nobody listens, the listener takes no connections, or the socket
                // directory is not safe: start normally
    Failed      // an instance is there but refused or did not answer in time
};

// Sends the file to a running instance.
HandOffResult HandOffToRunningInstance(std::string const &absolutePath);

// Starts listening for hand-offs (a stale socket left by a crash is replaced; a live
// instance's is left alone). False when this process cannot listen.
bool StartInstanceListener();

// Called every frame, never blocks: takes waiting hand-offs; for each valid one opens the
// file through the callback and raises the window.
void PollInstanceListener(std::function<void(std::string const &path)> openFile);

// Closes the listener and removes its socket (also done at process exit).
void StopInstanceListener();

// Why the socket is not in the runtime folder (XDG_RUNTIME_DIR names a folder that is not
// there), for the user to read once at start-up; "" when it is, or when none is named.
std::string InstanceSocketNotice();

// The socket's path, or "" when there is no safe directory for it. With create, the
// directory is made when missing.
std::string InstanceSocketPath(bool create);
