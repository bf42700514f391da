/*
 * Answers GET requests out of a map that tests fill, so downloading code can be run against known
 * pages. A test calls set for each address, runs the code under test and then reads the log
 * through requests, targets or the counts. Requests arrive on the server's threads while the test
 * thread calls these methods, so the map and the log share one mutex. The page templates only
 * build strings, which are served once passed to set.
 */
#pragma once
// A loopback stand-in for the two official sites: pages by address (path and
// query), optional delays and failures, a log of what was asked, and the
// settings pointed at it for the test's lifetime. Plus page templates shaped
// like the sites' own (head, styles, scripts, menus, footer).
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "online/download_test_server.h"
#include "online/site_settings.h"

namespace qv::test {

struct SitePage {
    int status = 200;
    std::string body;
    std::string type = "text/html; charset=utf-8";
    int delay_ms = 0;
};

// Keeps the query, unlike SeenRequest, which stores only the path. Header names compare without
// regard to case, and repeated headers are all kept.
struct SiteRequest {
    std::string target;  // path and query as sent
    std::multimap<std::string, std::string, httplib::detail::ci> headers;
};

class OfficialSite {
public:
    OfficialSite() : settings_(ScopedSiteSettings::both_at(server_.base())) {
        // The route matches any path, and the lookup then uses the full target, so "/a" and
        // "/a?x=1" are separate pages.
        server_.server.Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
            SitePage page;
            bool found = false;
            {
                std::lock_guard<std::mutex> lk(m_);
                // Logged before the lookup, so requests that end in 404 or are still being delayed
                // are counted too.
                log_.push_back({req.target, {req.headers.begin(), req.headers.end()}});
                auto it = pages_.find(req.target);
                if (it != pages_.end()) {
                    // Copied so that the delay and the reply run without the lock; a slow page
                    // then holds up neither the lookup of other requests nor set().
                    page = it->second;
                    found = true;
                }
            }
            if (!found) {
                res.status = 404;
                res.set_content("<html><body><h1>Página no encontrada</h1></body></html>", "text/html; charset=utf-8");
                return;
            }
            if (page.delay_ms > 0) server_.pause(std::chrono::milliseconds(page.delay_ms));
            res.status = page.status;
            res.set_content(page.body, page.type.c_str());
        });
    }

    std::string base() const { return server_.base(); }

    // Replaces an earlier page at the same target; a request that has already copied the old one
    // still answers with it.
    void set(const std::string &target, SitePage page) {
        std::lock_guard<std::mutex> lk(m_);
        pages_[target] = std::move(page);
    }
    void set(const std::string &target, const std::string &body, int delay_ms = 0) {
        set(target, SitePage{200, body, "text/html; charset=utf-8", delay_ms});
    }

    std::vector<SiteRequest> requests() const {
        std::lock_guard<std::mutex> lk(m_);
        return log_;
    }
    std::vector<std::string> targets() const {
        // requests() takes the lock and returns a copy. Holding the lock here as well would
        // deadlock, since std::mutex is not recursive.
        std::vector<std::string> out;
        for (const auto &r : requests()) out.push_back(r.target);
        return out;
    }
    size_t count(const std::string &target) const {
        auto t = targets();
        return static_cast<size_t>(std::count(t.begin(), t.end(), target));
    }
    // Requests whose target begins with `prefix`.
    size_t count_prefix(const std::string &prefix) const {
        size_t n = 0;
        for (const auto &t : targets())
            if (t.rfind(prefix, 0) == 0) ++n;
        return n;
    }

private:
    // Must stay ahead of settings_, which is initialised from base() and so needs the port already
    // bound. Destruction runs in reverse, so the settings go before the server stops.
    LoopbackServer server_;
    ScopedSiteSettings settings_;
    mutable std::mutex m_;
    std::map<std::string, SitePage> pages_;
    std::vector<SiteRequest> log_;
};

// A page of the SELAE site around `main_html`. Its style and scripts hold
// number sentences of their own, which a reader must not take.
inline std::string selae_page(const std::string &title, const std::string &main_html) {
    // title and main_html go in unescaped, so main_html may hold markup. The decoy draws are 1 to
    // 6 in the style, 11 to 16 in the head script and 21 to 26 in the script after the footer; a
    // test that expected one of these would not notice a reader taking the wrong text.
    return R"(<!DOCTYPE html>
<html lang="es">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)" + title +
           R"( | Loterías y Apuestas del Estado</title>
<link rel="stylesheet" href="/etc/designs/selae/clientlibs.min.css">
<style>
  .c-resultado__bola{border-radius:50%;width:2.4rem}
  .c-resultado__combinacion::before{content:"siguientes números: 1 - 2 - 3 - 4 - 5 - 6"}
</style>
<script type="text/javascript">
  window.dataLayer = window.dataLayer || [];
  var plantilla = "<div class='x'>La combinación ganadora ha correspondido a los siguientes números: 11 - 12 - 13 - 14 - 15 - 16</div>";
  dataLayer.push({"event": "pageview", "seccion": "resultados"});
</script>
</head>
<body class="page-resultados">
<a class="skip" href="#contenido">Saltar al contenido</a>
<header class="c-cabecera">
  <a class="c-cabecera__logo" href="/es"><img src="/logo.svg" alt="Loterías y Apuestas del Estado"></a>
  <nav class="c-menu" aria-label="Juegos">
    <ul>
      <li><a href="/es/euromillones">Euromillones</a></li>
      <li><a href="/es/la-primitiva">La Primitiva</a></li>
      <li><a href="/es/bonoloto">Bonoloto</a></li>
      <li><a href="/es/gordo-primitiva">El Gordo</a></li>
      <li><a href="/es/loteria-nacional">Lotería Nacional</a></li>
      <li><a href="/es/la-quiniela">La Quiniela</a></li>
      <li><a href="/es/resultados">Resultados</a></li>
    </ul>
  </nav>
  <a class="c-boton" href="/es/compra">Juega ahora</a>
</header>
<main id="contenido">
)" + main_html +
           R"(
</main>
<footer class="c-pie">
  <p>Toda la información oficial de los sorteos se publica en el BOE. Consulte siempre su resguardo.</p>
  <p>Contacto 900&nbsp;11&nbsp;00&nbsp;11 · Disponible para<b>Android</b> e iOS · &copy; Loterías y Apuestas del Estado</p>
</footer>
<script src="/etc/designs/selae/app.min.js" defer></script>
<script>window.__ESTADO__ = {"combinacion":"siguientes números: 21 - 22 - 23 - 24 - 25 - 26"};</script>
</body>
</html>
)";
}

// A page of the ONCE games site around `main_html`.
inline std::string once_page(const std::string &title, const std::string &main_html) {
    // The decoys are number 99999 with series 999 in the style and 12345 with 678 in the script,
    // so expected results should differ from them. The menu is visible text that names games,
    // Cuponazo among them, ahead of main_html.
    return R"(<!DOCTYPE html>
<html lang="es">
<head>
<meta charset="UTF-8">
<title>)" + title +
           R"( - JuegosONCE</title>
<style>.resultado .numero{font-weight:700} .banner::after{content:"Número 99999 Serie 999"}</style>
<script>var ultimoSorteo = {producto: "Cuponazo", texto: "Número 12345 Serie 678"};</script>
</head>
<body>
<header id="cabecera">
  <div class="logo"><a href="/">JuegosONCE</a></div>
  <nav><ul>
    <li><a href="/cupon-diario">Cupón Diario</a></li><li><a href="/cuponazo">Cuponazo</a></li>
    <li><a href="/eurojackpot">Eurojackpot</a></li><li><a href="/mi-dia">Mi Día</a></li>
    <li><a href="/triplex">Triplex</a></li><li><a href="/super-once">Super 11</a></li>
    <li><a href="/dupla">Dupla</a></li><li><a href="/historico-resultados">Resultados</a></li>
  </ul></nav>
</header>
<div id="contenido" class="historico">
)" + main_html +
           R"(
</div>
<footer><p>&copy; ONCE. Juega con responsabilidad. Prohibida la venta a menores de edad.</p></footer>
<script src="/js/juegosonce.min.js"></script>
</body>
</html>
)";
}

}  // namespace qv::test
