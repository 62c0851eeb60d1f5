// Procedures handed to the host go through Core WrapCallback first, for the
// plug-in's extension.
#pragma once

#include "host/Core.h"
#include "host/Host.h"

template <class Proc>
Proc WrapHostCallback(Proc proc)
{
    return reinterpret_cast<Proc>(
        host::Core::WrapCallback(reinterpret_cast<host::HostProc>(proc), host::GetExtensionId()));
}
