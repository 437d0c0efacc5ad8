// Runs before the program: writes the packages of assets the page downloaded into the file
// system (and those that arrive later, as they do), mounts the saves folder on IndexedDB and
// loads what is stored there before main starts (the save is read when the first scene is
// built), points the program's data folder at it, and takes command-line arguments from the
// page's address (?arg=--scene&arg=3).

// A package is {contents: [{path, start, end}], bytes: ArrayBuffer}; the page hands each one
// to heartrunAddPackage (or, before this runs, into heartrunPackages).
Module['heartrunPackages'] = Module['heartrunPackages'] || [];
var heartrunFileSystemReady = false;
function heartrunWritePackage(assets) {
    var bytes = new Uint8Array(assets.bytes);
    for (var i = 0; i < assets.contents.length; ++i) {
        var file = assets.contents[i];
        FS.mkdirTree(file.path.slice(0, file.path.lastIndexOf('/')));
        FS.writeFile(file.path, bytes.subarray(file.start, file.end));
    }
    // The files hold their own copies; the package's bytes need not stay in memory.
    assets.bytes = null;
    assets.written = true;
    if (assets.onWritten) assets.onWritten();
}
Module['heartrunAddPackage'] = function (assets) {
    Module['heartrunPackages'].push(assets);
    if (heartrunFileSystemReady) heartrunWritePackage(assets);
};
var heartrunSavesFolder = '/heartrun';
// The loader usually runs while the larger .wasm is still on its way: the saves' database is
// opened meanwhile (on a first visit it is created), so reading it waits less once the program
// is in. Files can be written only then, into the program's memory.
Module['preInit'] = function () {
    if (typeof indexedDB !== 'undefined') IDBFS.getDB(heartrunSavesFolder, function () {});
};
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
    heartrunFileSystemReady = true;
    Module['heartrunPackages'].forEach(heartrunWritePackage);
    // pending: writes to IndexedDB under way; synced and failed: finished ones.
    Module.heartrunSaves = { busy: false, again: false, pending: 0, synced: 0, failed: 0, loaded: false, lastError: '',
                             persistent: 'not asked' };
    var folder = heartrunSavesFolder;
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    ENV['HEARTRUN_DATA_DIR'] = folder;
    addRunDependency('heartrun-saves');
    FS.syncfs(true, function (error) {
        if (error) {
            // Storage may be refused (private mode); the game still plays, saving in memory.
            Module.heartrunSaves.lastError = String(error);
            console.error('heartrun: cannot load saves from IndexedDB: ' + error);
            if (Module.onHeartrunSaveFailed) Module.onHeartrunSaveFailed(Module.heartrunSaves.lastError);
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
// Leaving the page saves and pauses; a tap goes on. A page kept in the back/forward cache
// (pagehide with persisted) comes back paused. Phones may drop a page without beforeunload:
// a pagehide that does not keep the page is its end, and the quit saves.
function heartrunToBackground() {
    if (Module['_heartrun_web_background']) Module['_heartrun_web_background']();
}
if (typeof window !== 'undefined') {
    window.addEventListener('pagehide', function (event) {
        heartrunToBackground();
        if (!event.persisted && Module['_heartrun_web_page_closing']) Module['_heartrun_web_page_closing']();
    });
    window.addEventListener('blur', heartrunToBackground);
}
if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'hidden') heartrunToBackground();
    });
}

// The device: the screen kept on while the game asks for it (the Screen Wake Lock, where the
// browser has one; the browser drops it when the page is hidden, and it is asked for again
// when the page is shown), and short vibrations where there is a motor.
// awake: released, held, unsupported, or refused: why.
Module.heartrunDevice = { awakeWanted: false, awake: 'released', wakeLocks: 0, lock: null, asking: false, vibrations: 0 };
function heartrunHoldScreen() {
    var device = Module.heartrunDevice;
    if (!device.awakeWanted || device.lock || device.asking || document.visibilityState !== 'visible') return;
    if (!navigator.wakeLock) {
        device.awake = 'unsupported';
        return;
    }
    device.asking = true;
    navigator.wakeLock.request('screen').then(function (lock) {
        device.asking = false;
        // The level may have ended, or the page gone, while the browser was asked.
        if (!device.awakeWanted || document.visibilityState !== 'visible') {
            lock.release();
            return;
        }
        device.lock = lock;
        device.awake = 'held';
        device.wakeLocks += 1;
        lock.addEventListener('release', function () {
            if (device.lock !== lock) return;
            device.lock = null;
            device.awake = 'released';
        });
    }, function (error) {
        device.asking = false;
        device.awake = 'refused: ' + (error && error.message ? error.message : error);
    });
}
function heartrunLetScreenSleep() {
    var device = Module.heartrunDevice;
    var lock = device.lock;
    device.lock = null;
    if (device.awake === 'held') device.awake = 'released';
    if (lock) lock.release();
}
Module.heartrunKeepAwake = function (wanted) {
    Module.heartrunDevice.awakeWanted = wanted;
    if (wanted) heartrunHoldScreen();
    else heartrunLetScreenSleep();
};
Module.heartrunVibrate = function (milliseconds) {
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
    Module.heartrunDevice.vibrations += 1;
    navigator.vibrate(milliseconds);
};
if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'visible') heartrunHoldScreen();
        else heartrunLetScreenSleep();
    });
}
