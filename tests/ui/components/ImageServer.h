/*
 * Keeps pictures in memory by name and answers requests for them through a FakeService, so that a
 * test decides the bytes, the headers and the cache validators. The constructor installs the
 * handler, which reads the two maps that addRaw and setHeader fill; mutex_ guards both, as a
 * request can arrive while a test changes them.
 */
#pragma once

#include "FakeService.h"

#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <QBuffer>
#include <QImage>
#include <string>

// Serves test pictures from the local service under "/img/<name>"; the bytes
// are prepared on the main thread before the service starts.
class ImageServer {
public:
    ImageServer() {
        // The pattern limits names to letters, digits, underscore and dot; a picture stored under
        // another name can't be fetched.
        fs_.get(R"(/img/([A-Za-z0-9_.]+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            auto it = files_.find(req.matches[1].str());
            if (it == files_.end()) {
                res.status = 404;
                res.set_content("missing", "text/plain");
                return;
            }
            // For a picture without headers this adds an empty entry, so the lookup writes to the
            // map and needs the lock.
            const auto& headers = headers_[it->first];
            // Set before the validators are compared, so a 304 carries the headers too.
            for (const auto& [key, value] : headers) res.set_header(key, value);
            // A request whose validator matches the picture's own is answered "not modified".
            const auto matches = [&](const char* mine, const char* asked) {
                auto own = headers.find(mine);
                return own != headers.end() && req.has_header(asked) && req.get_header_value(asked) == own->second;
            };
            // Validators are compared as whole strings: a date later than the stored Last-Modified
            // does not match.
            if (matches("ETag", "If-None-Match") || matches("Last-Modified", "If-Modified-Since")) {
                res.status = 304;
                return;
            }
            res.set_content(it->second, "image/png");
        });
    }
    // The handler uses the maps and the mutex, which are destroyed before fs_, so the service is
    // stopped first.
    ~ImageServer() { fs_.stop(); }

    void start() { fs_.start(); }

    void addImage(const std::string& name, QSize size, QColor colour, const char* format = "PNG") {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, format);
        addRaw(name, bytes.toStdString());
    }
    // Takes the bytes unchecked, so a test can serve a broken picture; a name already in use gets
    // the new bytes.
    void addRaw(const std::string& name, std::string bytes) {
        std::lock_guard lock(mutex_);
        files_[name] = std::move(bytes);
    }

    // Headers sent with the picture (validators, Cache-Control); may be changed while serving.
    void setHeader(const std::string& name, const std::string& key, const std::string& value) {
        std::lock_guard lock(mutex_);
        headers_[name][key] = value;
    }

    QString url(const std::string& name) const { return QString::fromStdString(fs_.url("/img/" + name)); }
    size_t hits(const std::string& name) const { return fs_.requestsTo("/img/" + name).size(); }
    FakeService& service() { return fs_; }

private:
    FakeService fs_;
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::map<std::string, std::map<std::string, std::string>> headers_;
};
