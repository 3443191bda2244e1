#include "FakeService.h"

#include <httplib.h>

#include <map>
#include <string>

// Answers a media link gets from a service whose link has expired or that never
// had the file: status 200 and no film in the body. One route per answer:
//   /refused-files/empty          200, Content-Length 0
//   /refused-files/empty-chunked  200, chunked, no bytes
//   /refused-files/json           200 application/json, the service's error object
//   /refused-files/json-untyped   the same object declared application/octet-stream
//   /refused-files/xml            200 application/xml, an error document
//   /refused-files/xml-untyped    the same document declared application/octet-stream
//   /refused-files/text           200 text/plain, a sentence

namespace {

struct RefusedAnswer {
    std::string type;
    std::string body;
    bool chunked = false;
};

const std::map<std::string, RefusedAnswer>& refusedAnswers() {
    static const std::string json = R"({"status":"error","message":"token expired"})";
    static const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>AccessDenied</Code></Error>";
    static const std::map<std::string, RefusedAnswer> answers = {
        {"empty", {"application/octet-stream", "", false}},
        {"empty-chunked", {"application/octet-stream", "", true}},
        {"json", {"application/json", json, false}},
        {"json-untyped", {"application/octet-stream", " \n" + json, false}},
        {"xml", {"application/xml", xml, false}},
        {"xml-untyped", {"application/octet-stream", xml, false}},
        {"text", {"text/plain; charset=utf-8", "token expired", false}},
    };
    return answers;
}

}  // namespace

void registerRefusedFileRoutes(FakeService& fs) {
    fs.get(R"(/refused-files/([^/?]+))", [](const httplib::Request& req, httplib::Response& res) {
        const auto it = refusedAnswers().find(req.matches[1]);
        if (it == refusedAnswers().end()) {
            res.status = 404;
            return;
        }
        const RefusedAnswer& answer = it->second;
        res.status = 200;
        if (answer.chunked) {
            res.set_chunked_content_provider(answer.type, [](size_t, httplib::DataSink& sink) {
                sink.done();
                return true;
            });
            return;
        }
        res.set_content(answer.body, answer.type);
    });
}
