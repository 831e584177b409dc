#pragma once
// Section "NETWORK CONTROL" of varnel.ini: "ENABLED" (0/1, default 0), "ADDRESS"
// (default 127.0.0.1), "PORT" (default 4532) and "ALLOW" (the other computers served,
// default none). An empty address stays the loopback: another address is used only
// when it is written out.
#include "model/NetworkControlSettings.h"

class CProfileStore;

NetworkControlSettings ReadNetworkControl(const CProfileStore& store);
void WriteNetworkControl(CProfileStore& store, const NetworkControlSettings& settings);
