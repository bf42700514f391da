#pragma once
#include <string>
#include <vector>

namespace qv {

struct Account {
    std::string name;
    std::string role;  // "admin" or "user"
    std::string salt;
    std::string password_hash;
};

std::vector<Account> load_accounts();

}  // namespace qv
