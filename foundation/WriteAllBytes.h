// Writing a whole buffer to a file descriptor.
#pragma once

#include <string_view>

// Writes every byte, again after an interrupted or short write; false on an error (errno
// says which) or when nothing more can be written.
bool WriteAllBytes(int fd, std::string_view bytes);
