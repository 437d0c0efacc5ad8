// Runs before the program: mounts the saves folder on IndexedDB and loads what is stored
// there before main starts (the save is read when the first scene is built), points the
// program's data folder at it, and takes command-line arguments from the page's address
// (?arg=--scene&arg=3).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
    // pending: writes to IndexedDB under way; synced and failed: finished ones.
    Module.heartrunSaves = { busy: false, again: false, pending: 0, synced: 0, failed: 0, loaded: false, lastError: '' };
    var folder = '/heartrun';
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    ENV['HEARTRUN_DATA_DIR'] = folder;
    addRunDependency('heartrun-saves');
    FS.syncfs(true, function (error) {
        if (error) {
            // Storage may be refused (private mode); the game still plays, saving in memory.
            Module.heartrunSaves.lastError = String(error);
            console.error('heartrun: cannot load saves from IndexedDB: ' + error);
        } else {
            Module.heartrunSaves.loaded = true;
        }
        removeRunDependency('heartrun-saves');
    });
});
// Only options that change how the game is played pass: a link must not move the saves
// (--data-dir), swap the assets or start a run mode that has no place in a page.
function heartrunPageArguments(asked) {
    var withValue = { '--scene': true, '--seed': true };
    var alone = { '--stats': true, '--debug-draw': true };
    var kept = [];
    for (var i = 0; i < asked.length; ++i) {
        var flag = asked[i];
        var name = flag.split('=')[0];
        if (alone[name] && name === flag) {
            kept.push(flag);
        } else if (withValue[name] && name !== flag) {
            kept.push(flag);
        } else if (withValue[name] && i + 1 < asked.length) {
            kept.push(flag, asked[i + 1]);
            ++i;
        } else {
            console.warn('heartrun: the page ignores the option ' + flag +
                         ' (accepted: --scene N, --seed N, --stats, --debug-draw)');
        }
    }
    return kept;
}
if (typeof location !== 'undefined' && !Module['arguments']) {
    Module['arguments'] = heartrunPageArguments(new URLSearchParams(location.search).getAll('arg'));
}
// Phones may drop a page without beforeunload; pagehide comes first there.
if (typeof window !== 'undefined') {
    window.addEventListener('pagehide', function () {
        if (Module['_heartrun_web_page_closing']) Module['_heartrun_web_page_closing']();
    });
}
