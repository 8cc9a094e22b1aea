#pragma once

#include <QString>

#include <sys/types.h>

// What kind of item a file system entry of that mode is, in words for the
// user: "a file", "a folder", "a symbolic link", "a named pipe", "a socket",
// "a device".
QString KindOfItem(mode_t mode);
