#pragma once

// The files the program makes in a folder that several accounts may write (a shared program folder) serve
// each of them: they get the folder's write rights for its group and for everyone, whatever the umask kept
// back, and the folder's group. The lock file of the folder, the databases and their journals are made so.
#include <QString>
#include <sys/stat.h>

// Gives the file open on `fd` (its status `file`) the rights of the folder (its status `folder`): read and
// write for the folder's group where that may write the folder (the file then of the folder's group, where
// this user is a member of it), and for everyone where everyone may.
void shareLikeTheFolder(int fd, const struct stat &file, const struct stat &folder);
// The same for the file at `path`, when it is a regular file of this user's (a link is not followed).
void shareLikeItsFolder(const QString &path);
