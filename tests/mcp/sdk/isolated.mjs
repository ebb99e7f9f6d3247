// The environment a test server runs in: the client library passes only a few variables on by
// default, which would let the server write its backups and working copies into the real
// per-user folders. Everything per-user goes below the test's scratch folder instead.
import { join } from 'node:path';

export function isolatedEnvironment(scratch) {
  const home = join(scratch, 'home');
  return {
    PATH: process.env.PATH ?? '/usr/bin:/bin',
    HOME: home,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CONFIG_HOME: join(home, 'config'),
    XDG_CACHE_HOME: join(home, 'cache'),
    QT_QPA_PLATFORM: 'offscreen',
  };
}
