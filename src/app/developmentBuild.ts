// The development switch of the page: set when the interface is built with
// VEL_DEV_BUILD=1 (vite.config.ts), the same setting that builds the host with its
// VEL_DEV_BUILD option. Off in every shipped build: course-authoring tools that write
// the built-in lessons or call the speech service are then neither shown nor reached.
declare const __VEL_DEV_BUILD__: boolean;

export const DEVELOPMENT_BUILD: boolean = typeof __VEL_DEV_BUILD__ === 'boolean' && __VEL_DEV_BUILD__;
