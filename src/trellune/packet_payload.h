#pragma once

#include "trellune/ack.h"
#include "trellune/advert.h"
#include "trellune/anon_req.h"
#include "trellune/encrypted_request.h"
#include "trellune/encrypted_response.h"
#include "trellune/grp_txt.h"
#include "trellune/multipart.h"
#include "trellune/path_response.h"
#include "trellune/trace.h"
#include "trellune/txt_msg.h"

#include <variant>

// The leading fields of a packet's payload, one record per payload type that has one.
using PacketPayload = std::variant<EncryptedRequest, EncryptedResponse, TxtMsg, Ack, Advert, GrpTxt, AnonReq,
                                   PathResponse, Trace, Multipart>;
