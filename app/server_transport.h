// The school-server client's calls carried by the program's HTTP client.
#pragma once
#include "server/client.h"

namespace qv {

legacy::HttpSender SchoolServerSender();

} // namespace qv
