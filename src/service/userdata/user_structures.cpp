/*
 * The mail translator's body: it throws for every reply, without reading it.
 */
#include "service/userdata/user_structures.h"

#include "service/rpc/rpc_error.h"

namespace userdata {

UserMail UserMailTranslator::Translate(const out::GetMailsOutput&) const {
    throw service::NotImplemented("UserMailTranslator.Translate");
}

}  // namespace userdata
