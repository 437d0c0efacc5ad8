#include "solver/SurvivalFigures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/ReportWriter.h"

namespace {

constexpr double Z95 = 1.959963984540054;

double Rounded(double value, double places) {
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

std::string Fixed(double value, int places) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

}  // namespace

Fraction Fraction::Of(int count, int trials) {
    Fraction f;
    f.count = count;
    f.trials = trials;
    if (trials <= 0)
        return f;
    const double n = trials;
    const double p = count / n;
    const double z2 = Z95 * Z95;
    const double centre = (p + z2 / (2.0 * n)) / (1.0 + z2 / n);
    const double half = Z95 * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / (1.0 + z2 / n);
    f.low = count == 0 ? 0.0 : std::max(0.0, centre - half);
    f.high = count == trials ? 1.0 : std::min(1.0, centre + half);
    return f;
}

std::string Fraction::Json() const {
    ReportWriter out;
    out.Set("count", count);
    out.Set("of", trials);
    out.Set("fraction", Rounded(Value(), 3));
    out.Set("low", Rounded(low, 3));
    out.Set("high", Rounded(high, 3));
    return out.Text(0);
}

std::string Fraction::Text() const {
    return Fixed(Value(), 2) + " [" + Fixed(low, 2) + ", " + Fixed(high, 2) + "]";
}

std::string CauseName(const std::string& tag) {
    if (tag == "Muralla")
        return "wall";
    std::string name = tag;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.empty() ? "unknown" : name;
}

SurvivalFigures SurvivalFigures::Of(std::vector<PlayerOutcome> outcomes, std::vector<double> checkpoints,
                                    double finishDepth, double startTime) {
    SurvivalFigures figures;
    figures.players = static_cast<int>(outcomes.size());
    std::sort(checkpoints.begin(), checkpoints.end());
    int finished = 0;
    double longest = 0.0;
    for (const PlayerOutcome& o : outcomes) {
        finished += o.finished ? 1 : 0;
        figures.tookTrial += o.tookTrial ? 1 : 0;
        longest = std::max(longest, o.seconds - startTime);
        if (o.died) {
            ++figures.deaths;
            const std::string cause = CauseName(o.cause);
            ++figures.causes[cause];
            if (cause != "wall")
                ++figures.projectileDeaths;
        }
    }
    figures.finished = Fraction::Of(finished, figures.players);
    std::vector<double> bounds{0.0};
    bounds.insert(bounds.end(), checkpoints.begin(), checkpoints.end());
    bounds.push_back(finishDepth);
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        Section section;
        section.fromDepth = bounds[k];
        section.toDepth = bounds[k + 1];
        int through = 0;
        for (const PlayerOutcome& o : outcomes) {
            const bool reached = o.finished || o.depth >= section.fromDepth;
            const bool passed = o.finished || (k + 1 < bounds.size() - 1 && o.depth >= section.toDepth);
            section.reached += reached ? 1 : 0;
            through += reached && passed ? 1 : 0;
        }
        section.survived = Fraction::Of(through, section.reached);
        figures.sections.push_back(section);
    }
    const int windows = std::max(1, static_cast<int>(std::ceil(longest / WindowSeconds)));
    for (int w = 0; w < windows; ++w) {
        Window window;
        window.from = w * WindowSeconds;
        const double to = window.from + WindowSeconds;
        for (const PlayerOutcome& o : outcomes) {
            const double lived = o.seconds - startTime;
            window.exposure += std::clamp(lived - window.from, 0.0, WindowSeconds);
            const bool last = w == windows - 1;
            if (o.died && lived >= window.from && (lived < to || last))
                ++window.deaths;
        }
        figures.windows.push_back(window);
    }
    figures.outcomes = std::move(outcomes);
    return figures;
}

double SurvivalFigures::WorstWindowShare() const {
    int worst = 0;
    for (const Window& window : windows)
        worst = std::max(worst, window.deaths);
    return deaths > 0 ? static_cast<double>(worst) / deaths : 0.0;
}

std::string SurvivalFigures::Json(int indent) const {
    ReportWriter out;
    out.Set("scene", scene);
    out.Set("profile", profile);
    out.Set("players", players);
    out.SetJson("finished", finished.Json());
    out.Set("tookTrial", tookTrial);
    out.Set("deaths", deaths);
    out.Set("projectileDeaths", projectileDeaths);
    out.Set("worstWindowShare", Rounded(WorstWindowShare(), 3));
    std::string list = "[";
    for (const Section& s : sections) {
        ReportWriter item;
        item.Set("from", Rounded(s.fromDepth, 1));
        item.Set("to", Rounded(s.toDepth, 1));
        item.Set("reached", s.reached);
        item.SetJson("survived", s.survived.Json());
        list += (list.size() > 1 ? ", " : "") + item.Text(0);
    }
    out.SetJson("sections", list + "]");
    list = "[";
    for (const Window& w : windows) {
        ReportWriter item;
        item.Set("from", w.from);
        item.Set("deaths", w.deaths);
        item.Set("deathsPerSecond", Rounded(w.DeathsPerSecond(), 4));
        list += (list.size() > 1 ? ", " : "") + item.Text(0);
    }
    out.SetJson("windows", list + "]");
    ReportWriter causeList;
    for (const auto& [cause, count] : causes)
        causeList.Set(cause, count);
    out.SetJson("causes", causeList.Text(0));
    list = "[";
    for (const PlayerOutcome& o : outcomes) {
        ReportWriter item;
        item.Set("finished", o.finished);
        item.Set("seconds", Rounded(o.seconds, 4));
        item.Set("depth", Rounded(o.depth, 2));
        item.Set("cause", CauseName(o.died ? o.cause : std::string()));
        if (!o.died)
            item.SetNull("cause");
        item.Set("tookTrial", o.tookTrial);
        list += (list.size() > 1 ? ",\n    " : "") + item.Text(0);
    }
    out.SetJson("outcomes", list + "]");
    return out.Text(indent);
}

std::string SurvivalFigures::Text() const {
    std::ostringstream text;
    text << "scene " << scene << ", " << profile << " players: " << finished.count << " of " << players
         << " finish, " << finished.Text() << "; " << tookTrial << " through the time-trial ring\n";
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const Section& s = sections[k];
        text << "  section " << k + 1 << " (z " << Fixed(s.fromDepth, 0) << " to " << Fixed(s.toDepth, 0)
             << "): " << s.survived.count << " of " << s.reached << " through, " << s.survived.Text() << "\n";
    }
    text << "  deaths by 5-s window (deaths, per player-second):";
    for (const Window& w : windows)
        text << " " << Fixed(w.from, 0) << "-" << Fixed(w.from + WindowSeconds, 0) << " s " << w.deaths
             << " (" << Fixed(w.DeathsPerSecond(), 3) << ")";
    text << "\n  death causes:";
    if (causes.empty())
        text << " none";
    for (const auto& [cause, count] : causes)
        text << " " << cause << " " << count;
    text << "\n";
    return text.str();
}
