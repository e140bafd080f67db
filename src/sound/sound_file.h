// The file a sound is decoded from, read through stdio's buffer. libmpg123's own reader
// makes a system call for every read it asks for, and while it looks for a frame header
// it asks for one byte at a time: a damaged or foreign file cost thousands of calls.
#pragma once
#include <mpg123.h>

// Hands the open file (a descriptor of platform/regular_file.h) to decoder, which reads
// it from its current position and closes it when it is done with it (mpg123_close or
// mpg123_delete). On failure the file is closed here.
bool openDecoderOn(mpg123_handle* decoder, int file);
