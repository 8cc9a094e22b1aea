#pragma once

#include <sys/types.h>

// Room on the disk for the shared-memory file that SQLite keeps beside a
// database in write-ahead-log mode (its "-shm" file).
//
// SQLite grows that file by writing one byte at the end of each 4 KiB page
// of it and then maps it into memory. On a file system of smaller blocks
// (ext4 gives 1 KiB blocks to small disks) that byte takes one block of the
// page and leaves the others unallocated; a later store through the mapping
// into one of them has to allocate it, and on a full disk the system can
// only answer that store with SIGBUS, which ends the program. So each
// region of the file is given its blocks before it is mapped: a region that
// finds no room is not mapped, and SQLite tells a full disk (SQLITE_IOERR_
// SHMMAP, with the system's ENOSPC behind it) instead.
namespace SharedMemoryRoom {

// Puts the allocation in front of SQLite's own mapping of the file, for
// every connection of the process from then on. Idempotent; called before a
// connection opens. Where SQLite's file layer offers no such place, nothing
// changes, and that is logged once.
void Install();

// Allocates the bytes [offset, offset + length) of the open file; 0, or
// the system's error number. A file system that cannot allocate ahead
// (EOPNOTSUPP) is mapped as before.
using Allocator = int (*)(int fd, off_t offset, off_t length);
// Tests stand their allocation in here (one that fails as a full disk
// does); nullptr gives the system's back.
void setAllocator(Allocator allocator);

}  // namespace SharedMemoryRoom
