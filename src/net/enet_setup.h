#pragma once
#include <string>

// ENet is set up once per process, the first time a host or a player needs it.
bool start_enet(std::string& error);
