#include "accounts/account_store.h"

namespace qv {

// Placeholder until the account store is built: no accounts.
std::vector<Account> load_accounts() { return {}; }

}  // namespace qv
