// The page as an installed, offline game: registers the service worker (web/sw.js) once the
// game has shown, so its first fetch of the build's files does not compete with the game's.
'use strict';

(function () {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const install = { registered: false, error: '' };
  window.rimshotInstall = install;
  function register() {
    navigator.serviceWorker.register('sw.js').then(
      () => { install.registered = true; },
      (e) => { install.error = String(e); console.warn('rimshot: no offline copy: ' + e); });
  }
  if (document.readyState === 'complete') setTimeout(register, 1000);
  else window.addEventListener('load', () => setTimeout(register, 1000));
})();
