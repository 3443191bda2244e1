#pragma once

// Small pieces the route files share.

#include "FakeService.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

// Answers `body` as JSON.
inline void answer(httplib::Response& res, const std::string& body) { res.set_content(body, "application/json"); }

// A form field of a multipart or url-encoded request; empty when absent.
inline std::string formValue(const httplib::Request& req, const std::string& name) {
    if (req.has_file(name)) return req.get_file_value(name).content;
    if (req.has_param(name)) return req.get_param_value(name);
    return {};
}

// `value` with every "{base}" in its strings replaced by the service's own address.
inline nlohmann::json withBase(nlohmann::json value, const std::string& base) {
    if (value.is_string()) {
        std::string s = value.get<std::string>();
        const std::string token = "{base}";
        for (size_t at = s.find(token); at != std::string::npos; at = s.find(token, at + base.size()))
            s.replace(at, token.size(), base);
        return s;
    }
    if (value.is_array() || value.is_object())
        for (auto& v : value) v = withBase(v, base);
    return value;
}

// The state a run keeps for one token under "state/<slot>", made empty on first use.
inline nlohmann::json& tokenState(FakeService& fs, const std::string& slot, const std::string& token) {
    nlohmann::json& state = fs.data("state/" + slot);
    if (!state.contains(token)) state[token] = nlohmann::json::object();
    return state[token];
}
